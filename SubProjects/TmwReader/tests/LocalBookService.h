#pragma once

#include "book-service/BookService.h"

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

} // namespace ReaderTest
