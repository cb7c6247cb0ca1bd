#pragma once

#include <QtGlobal>

class QUrl;

// What every web fetch of ours shares: which addresses may be fetched and how large a
// reply body may grow before the transfer is refused.
class WebFetch final
{
public:
    WebFetch() = delete;

    // Largest reply body accepted by default; a larger one fails the transfer.
    static constexpr qint64 MaximumBodySize = 8 * 1024 * 1024;

    // A valid http or https address with a host: the only kind we fetch or hand to the
    // browser. Qt's network manager would also read local files, resources and data:
    // URLs, which outside text must never reach.
    static bool isWebUrl(const QUrl &url);
};
