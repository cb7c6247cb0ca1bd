#include <TmwReader/Reader/PagorinWindowController.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindow.h>

PagorinWindowController::PagorinWindowController() = default;

PagorinWindowController::~PagorinWindowController()
{
    // The window goes before the reader screen's controllers: it holds their views.
    setWindow(nullptr);
}

void PagorinWindowController::loadWindow()
{
    if (isWindowLoaded())
        return;
    auto window = std::make_unique<PagorinWindow>();
    m_pagorinWindow = window.get();
    setWindow(std::move(window));
    setWindowWillClose([this] { windowWillClose(); });
    m_pagorinViewController = std::make_shared<PagorinViewController>();
    m_pagorinWindow->setContentViewController(m_pagorinViewController);
    m_pagorinWindow->makeContentFirstResponder();
    m_pagorinWindow->observeFirstResponder();
}

void PagorinWindowController::readBook(const BookPtr &book)
{
    if (!m_pagorinViewController) {
        TMW_LOG_WARNING(QStringLiteral("readBook before loadWindow: the book is not opened"));
        return;
    }
    m_pagorinViewController->readBook(book);
}

void PagorinWindowController::windowWillClose()
{
    // Nobody reads the book behind a closed reader: its running transfers end, or they
    // would hold the host's connections (the shelf's requests share a host with them)
    // until their deadline. Opening the book again loads again what was cut.
    if (m_pagorinViewController)
        m_pagorinViewController->closeBook();
    if (const auto delegate = m_delegate.lock())
        delegate->readerWindowClosed();
}
