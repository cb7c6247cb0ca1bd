/*
 * Constructs and destroys the footer band with the base class's defaults only.
 */
#include <TmwCore/QxDisplayView/QxDisplayFooterController.h>

QxDisplayFooterController::QxDisplayFooterController() = default;

QxDisplayFooterController::~QxDisplayFooterController() = default;
