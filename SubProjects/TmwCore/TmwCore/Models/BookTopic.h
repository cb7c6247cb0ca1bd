#pragma once

#include <TmwCore/Models/ImageCover.h>
#include <TmwCore/Models/PagorinAuthor.h>
#include <TmwCore/Models/TopicBook.h>

#include <QList>
#include <QString>

#include <memory>

// A curated book list; shared by reference. The detail (author, description,
// times, featured flag, entries) is filled once detailLoadedCompleted() is true.
class BookTopic
{
public:
    virtual ~BookTopic() = default;

    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual qint64 collectorCount() const = 0;
    virtual ImageCoverPtr cover() const = 0;
    virtual bool detailLoadedCompleted() const = 0;
    virtual QString created() const = 0;
    virtual QString updated() const = 0;
    virtual QString desc() const = 0;
    virtual bool isDistillate() const = 0;
    virtual PagorinAuthorPtr author() const = 0;
    virtual QList<TopicBookPtr> books() const = 0;
};

using BookTopicPtr = std::shared_ptr<BookTopic>;
