#pragma once

#include <TmwCore/Platform/ViewController.h>

#include <memory>

class PagorinContentView;
class PagorinWebController;

// The content area's controller: an empty container view, and the web page controller
// that is made with it and kept (web-page sources open in the default browser instead).
class PagorinContentViewController : public ViewController
{
    Q_OBJECT

public:
    PagorinContentViewController();
    ~PagorinContentViewController() override;

    std::shared_ptr<PagorinWebController> webController() const { return m_webController; }
    PagorinContentView *contentView();

protected:
    void loadView() override;

private:
    std::shared_ptr<PagorinWebController> m_webController;
};
