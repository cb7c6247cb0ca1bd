#pragma once

#include "ReaderDatabase.h"
#include "ReaderTestSupport.h"
#include "book-service/BookService.h"

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwReader/Reader/PagorinWindowController.h>

#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace ReaderTest {

// The local book service with the sample catalogue, serving on a free loopback port;
// with failChapters every chapter text fails.
inline std::unique_ptr<BookService> startBookService(bool failChapters = false)
{
    BookService::Options options;
    options.failChapters = failChapters;
    auto service = std::make_unique<BookService>(options);
    QString error;
    EXPECT_TRUE(service->load(&error)) << error.toStdString();
    EXPECT_GT(service->start(0), 0);
    return service;
}

// A sample book whose stored position names the source to open it with, whatever an
// earlier test read it with.
inline BookPtr storedOn(const QString &source, const QString &id, const QString &title,
                        const QString &author = QString())
{
    BookReadRecord record;
    record.setId(id);
    record.setSource(source);
    storeRecord(record);
    return book(id, title, author);
}

// A sample book with no stored position: it opens at the first chapter of its priority
// source, whatever an earlier test read it with.
inline BookPtr unread(const QString &id, const QString &title, const QString &author = QString())
{
    forgetRecord(id);
    return book(id, title, author);
}

// A reader window offscreen at 1000×780 reading from the local book service over
// loopback HTTP; Base is the gtest fixture kind (plain or with parameters).
template<typename Base> class OnBookService : public Base
{
protected:
    void SetUp() override
    {
        API::setHostsForTesting(service->baseUrl());
        API::setInstanceForTesting(std::make_shared<APIHttpService>());
        window = std::make_unique<PagorinWindowController>();
        window->loadWindow();
        ASSERT_TRUE(TmwTest::showOffscreen(window->window(), {1000, 780}));
    }

    void TearDown() override
    {
        window.reset();
        API::setInstanceForTesting(nullptr);
        API::setHostsForTesting(QString());
    }

    PagorinViewController &screen() const { return *window->pagorinViewController(); }

    std::unique_ptr<BookService> service = startBookService();
    std::unique_ptr<PagorinWindowController> window;
};

} // namespace ReaderTest
