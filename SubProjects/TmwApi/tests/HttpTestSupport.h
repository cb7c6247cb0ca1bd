#pragma once

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ApiTest {

// Waits for a count of callbacks to reach n, then a little longer to catch extra calls.
inline bool settlesAt(const int &count, int n)
{
    const bool reached = TmwTest::waitUntil([&] { return count >= n; });
    TmwTest::spinFor(50);
    return reached && count == n;
}

// A fresh HTTP service with every host pointed at a loopback server.
class HttpServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads the configured hosts now, so their warnings stay out of the tests' logs.
        for (const QString &url :
             {API::apiHost(QStringLiteral("/")), API::chapterHost(QStringLiteral("/")),
              API::imageURL(QStringLiteral("/")), API::easouHost(QStringLiteral("/")),
              API::leidianHost(QStringLiteral("/")), API::sogouHost(QStringLiteral("/"))})
            EXPECT_FALSE(url.isEmpty());
        API::setHostsForTesting(server.baseUrl());
        service = std::make_unique<APIHttpService>();
    }
    void TearDown() override
    {
        service.reset();
        API::setHostsForTesting(QString());
    }

    TmwTest::LoopbackServer server;
    std::unique_ptr<APIHttpService> service;
};

} // namespace ApiTest
