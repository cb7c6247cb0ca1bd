#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookCategory.h>
#include <TmwCore/Models/BookGenderTags.h>
#include <TmwCore/Models/BookPost.h>
#include <TmwCore/Models/BookRankingGenderCategories.h>
#include <TmwCore/Models/BookTag.h>
#include <TmwCore/Models/BookTopic.h>

#include <QList>

#include <functional>

// The callback shapes of the catalogue requests. A request that builds a list
// or a record hands it over (empty after a failure); a request that fills an
// object the caller holds calls an optional callback without arguments.
using APIDoneCallback = std::function<void()>;
using APIBooksCallback = std::function<void(const QList<BookPtr> &)>;
using APIPostsCallback = std::function<void(const QList<BookPostPtr> &)>;
using APITopicsCallback = std::function<void(const QList<BookTopicPtr> &)>;
using APITagsCallback = std::function<void(const QList<BookTagPtr> &)>;
using APICategoriesCallback = std::function<void(const QList<BookCategoryPtr> &)>;
using APIGenderTagsCallback = std::function<void(const BookGenderTags &)>;
using APIRankingGenderCallback = std::function<void(const BookRankingGenderCategories &)>;
