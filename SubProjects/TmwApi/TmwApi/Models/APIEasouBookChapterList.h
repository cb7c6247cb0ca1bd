#pragma once

#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Models/APIEasouBookChapter.h>

#include <memory>

// The Easou site's table of contents: one chapter per element of "items".
class APIEasouBookChapterList final : public APIBookChapterList
{
public:
    APIEasouBookChapterList() = default;

    static std::shared_ptr<APIEasouBookChapterList> create();
    static std::shared_ptr<APIEasouBookChapterList> create(const JSON &json);

protected:
    void fromJSONObject(bool force) override;
};
