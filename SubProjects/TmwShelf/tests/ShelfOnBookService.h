#pragma once

#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>

#include <TmwApi/Models/APISerializableConverter.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Models/ModelSerializable.h>
#include <TmwDatabase/DBService.h>

#include "book-service/BookService.h"
#include "support/WidgetTesting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The shelf screen offscreen at 1000×780 searching the local book service (the sample
// catalogue on a free loopback port) over HTTP, its shelf in a database of its own;
// Base is the gtest fixture kind (plain or with parameters).
template<typename Base> class ShelfOnBookService : public Base
{
protected:
    void SetUp() override
    {
        ModelSerializable::setConverter(std::make_shared<APISerializableConverter>());
        QString error;
        ASSERT_TRUE(service.load(&error)) << error.toStdString();
        ASSERT_GT(service.start(0), 0);
        API::setHostsForTesting(service.baseUrl());
        API::setInstanceForTesting(http);
        db = std::make_unique<DBService>(dir.filePath(QStringLiteral("Pagorin.db")));
        controller = std::make_shared<ShelfViewController>();
        controller->setBookTable(&db->bookTable());
        controller->setOpenBookHandler([](const BookPtr &) {});
        controller->reloadShelf();
        view = controller->shelfView();
        ASSERT_TRUE(TmwTest::showOffscreen(view, QSize(1000, 780)));
    }

    void TearDown() override
    {
        controller.reset();
        API::setInstanceForTesting(nullptr);
        API::setHostsForTesting(QString());
    }

    BookService service {BookService::Options {}};
    std::shared_ptr<APIHttpService> http = std::make_shared<APIHttpService>();
    QTemporaryDir dir;
    std::unique_ptr<DBService> db;
    std::shared_ptr<ShelfViewController> controller;
    ShelfView *view = nullptr;
};
