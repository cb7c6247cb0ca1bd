#pragma once

#include <TmwCore/QxDisplayView/QxDisplayBandController.h>

// The band of a QxDisplayView above the first row; screens subclass it for the view.
class QxDisplayHeaderController : public QxDisplayBandController
{
    Q_OBJECT

public:
    QxDisplayHeaderController();
    ~QxDisplayHeaderController() override;
};
