#include <TmwReader/Web/PagorinWebController.h>

#include <TmwCore/Utils/Logger.h>

PagorinWebController::PagorinWebController() = default;

PagorinWebController::~PagorinWebController() = default;

void PagorinWebController::loadURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool web
        = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        TMW_LOG_WARNING(QStringLiteral("url error. ") + address);
        return;
    }
    m_url = url;
}

bool PagorinWebController::decidePolicyForNavigation(const QUrl &)
{
    return true;
}
