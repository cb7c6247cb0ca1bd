#pragma once

#include <QByteArray>

#include <memory>

class APIService;

// Chooses the process's service from the value of API_X_LOCAL: the fixture
// service for exactly "1", the HTTP service otherwise.
std::shared_ptr<APIService> createAPIService(const QByteArray &apiXLocal);
