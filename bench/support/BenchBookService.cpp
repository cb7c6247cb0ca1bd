/*
 * Owns a BookService started on a free port; use() aims the API's test hosts at its base URL and
 * installs a new APIHttpService, recording itself in g_inUse so that only its destructor clears
 * both overrides.
 */
#include "BenchBookService.h"

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>

#include <cstdio>
#include <memory>

namespace {

// The service the reading code talks to now, so only that one resets it on leaving.
const BenchBookService *g_inUse = nullptr;

} // namespace

const QString BenchBookService::BookId = QStringLiteral("tw-salt-cartographer");

BookPtr BenchBookService::sampleBook()
{
    auto book = APIBook::create();
    book->setId(BookId);
    book->setTitle(QStringLiteral("The Salt Cartographer"));
    book->setAuthor(QStringLiteral("Dov Hallström"));
    return book;
}

BenchBookService::BenchBookService(const BookService::Options &options)
    : m_service(options)
{
    QString error;
    // Fails on a load error or on a start that answers no positive port, leaving m_running false;
    // the error text is printed either way.
    if (!m_service.load(&error) || m_service.start(0) <= 0) {
        std::fprintf(stderr, "book service failed to start: %s\n", qPrintable(error));
        return;
    }
    m_running = true;
}

BenchBookService::~BenchBookService()
{
    // A service never used, or superseded by a later use(), leaves the overrides to the one in
    // use.
    if (g_inUse != this)
        return;
    API::setInstanceForTesting(nullptr);
    API::setHostsForTesting(QString());
    g_inUse = nullptr;
}

void BenchBookService::use()
{
    API::setHostsForTesting(m_service.baseUrl());
    API::setInstanceForTesting(std::make_shared<APIHttpService>());
    g_inUse = this;
}
