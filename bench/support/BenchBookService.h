#pragma once

#include "book-service/BookService.h"

#include <TmwCore/Models/Book.h>

#include <QString>

// The local book service on loopback for a benchmark: loaded and started on a free port
// when made (a failure is printed and leaves running() false). use() points the reading
// code's hosts and service client at it; the one in use points them away when it goes.
class BenchBookService final
{
public:
    // The sample book the benchmarks open.
    static const QString BookId;
    static BookPtr sampleBook();

    explicit BenchBookService(const BookService::Options &options = {});
    ~BenchBookService();
    BenchBookService(const BenchBookService &) = delete;
    BenchBookService &operator=(const BenchBookService &) = delete;

    bool running() const { return m_running; }
    void use();

private:
    BookService m_service;
    bool m_running = false;
};
