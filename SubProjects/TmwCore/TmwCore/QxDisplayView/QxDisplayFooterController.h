#pragma once

#include <TmwCore/QxDisplayView/QxDisplayBandController.h>

// The band of a QxDisplayView below the last row; screens subclass it for the view.
class QxDisplayFooterController : public QxDisplayBandController
{
    Q_OBJECT

public:
    QxDisplayFooterController();
    ~QxDisplayFooterController() override;
};
