#pragma once

#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapter.h>

#include <memory>

// The main service's table of contents: "chapters", taken from under "mixToc" when the reply has
// one (the mixed table) and from the top level otherwise.
class APIZarazoBookChapterList final : public APIBookChapterList
{
public:
    APIZarazoBookChapterList() = default;

    static std::shared_ptr<APIZarazoBookChapterList> create();
    static std::shared_ptr<APIZarazoBookChapterList> create(const JSON &json);

protected:
    void fromJSONObject(bool force) override;
};
