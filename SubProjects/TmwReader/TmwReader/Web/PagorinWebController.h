#pragma once

#include <QObject>
#include <QUrl>

// Stands in for the web page controller: no browser engine is embedded, and nothing in
// the program shows a page here. It holds and checks the address it is asked to load and
// allows every navigation.
class PagorinWebController : public QObject
{
    Q_OBJECT

public:
    PagorinWebController();
    ~PagorinWebController() override;

    // The page last loaded (empty before).
    QUrl url() const { return m_url; }

    // Takes the address when it is a valid http/https URL with a host; otherwise logs
    // "url error. " + the text and keeps the previous page.
    void loadURL(const QString &address);

    // Every navigation is allowed.
    static bool decidePolicyForNavigation(const QUrl &url);

private:
    QUrl m_url;
};
