/*
 * Constructs and destroys the header band with the base class's defaults only.
 */
#include <TmwCore/QxDisplayView/QxDisplayHeaderController.h>

QxDisplayHeaderController::QxDisplayHeaderController() = default;

QxDisplayHeaderController::~QxDisplayHeaderController() = default;
