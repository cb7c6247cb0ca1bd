/*
 * Stores an address for loading only after it passes the web-URL check, and allows every
 * navigation.
 */
#include <TmwReader/Web/PagorinWebController.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/WebFetch.h>

PagorinWebController::PagorinWebController() = default;

PagorinWebController::~PagorinWebController() = default;

void PagorinWebController::loadURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // On rejection m_url is left as it was, so url() still returns the previous page.
    if (!WebFetch::isWebUrl(url)) {
        TMW_LOG_WARNING(QStringLiteral("url error. ") + address);
        return;
    }
    m_url = url;
}

bool PagorinWebController::decidePolicyForNavigation(const QUrl &)
{
    return true;
}
