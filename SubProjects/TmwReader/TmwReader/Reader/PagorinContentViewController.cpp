/*
 * Makes the content area's container view, and in the same loadView() the web controller, so
 * webController() stays null until the view has loaded.
 */
#include <TmwReader/Reader/PagorinContentViewController.h>

#include <TmwReader/Reader/PagorinContentView.h>
#include <TmwReader/Web/PagorinWebController.h>

PagorinContentViewController::PagorinContentViewController() = default;

PagorinContentViewController::~PagorinContentViewController() = default;

void PagorinContentViewController::loadView()
{
    setView(std::make_unique<PagorinContentView>());
    m_webController = std::make_shared<PagorinWebController>();
}

PagorinContentView *PagorinContentViewController::contentView()
{
    return qobject_cast<PagorinContentView *>(view());
}
