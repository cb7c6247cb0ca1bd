#pragma once

#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapter.h>

#include <memory>

// The Leidian site's table of contents: one chapter per element of "result".
class APILeidianBookChapterList final : public APIBookChapterList
{
public:
    APILeidianBookChapterList() = default;

    static std::shared_ptr<APILeidianBookChapterList> create();
    static std::shared_ptr<APILeidianBookChapterList> create(const JSON &json);

protected:
    void fromJSONObject(bool force) override;
};
