#pragma once

#include "book-service/BookService.h"
#include "support/TestSupport.h"

#include <TmwApi/Models/APISerializableConverter.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwCore/Models/ModelSerializable.h>

#include <gtest/gtest.h>

#include <memory>

// One data and settings home and one local book service for the whole test program: the
// program's process-wide objects (database, preferences, service client) are made once
// per process, as in the program itself.
class ProgramEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_homes = std::make_unique<TmwTest::TempHomes>();
        m_service = std::make_unique<BookService>(BookService::Options {});
        QString error;
        ASSERT_TRUE(m_service->load(&error)) << qPrintable(error);
        ASSERT_GT(m_service->start(0), 0);
        API::setHostsForTesting(m_service->baseUrl());
        API::setInstanceForTesting(std::make_shared<APIHttpService>());
    }

    void TearDown() override
    {
        API::setInstanceForTesting(nullptr);
        API::setHostsForTesting(QString());
        m_service->stop();
        // The program's converter stays installed: the placeholder cannot come back.
        ModelSerializable::setConverter(std::make_shared<APISerializableConverter>());
        m_service.reset();
        m_homes.reset();
    }

    static QString baseUrl() { return instance()->m_service->baseUrl(); }
    static ProgramEnvironment *instance() { return s_instance; }
    static void install()
    {
        if (!s_instance) {
            s_instance = new ProgramEnvironment;
            ::testing::AddGlobalTestEnvironment(s_instance);
        }
    }

private:
    inline static ProgramEnvironment *s_instance = nullptr;
    std::unique_ptr<TmwTest::TempHomes> m_homes;
    std::unique_ptr<BookService> m_service;
};
