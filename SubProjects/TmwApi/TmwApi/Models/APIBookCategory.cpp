/*
 * Builds and parses ranking categories. create(json) hands the value to setJson, whose parse
 * (fromJSONObject) rewrites id, title, cover url and collapse from it. description() gives a
 * one-line text form.
 */
#include <TmwApi/Models/APIBookCategory.h>

#include <TmwApi/Models/ObjectDescription_p.h>
#include <TmwApi/Services/API.h>

APIBookCategory::APIBookCategory()
    : m_cover(APIImageCover::create())
{ }

std::shared_ptr<APIBookCategory> APIBookCategory::create()
{
    return std::make_shared<APIBookCategory>();
}

std::shared_ptr<APIBookCategory> APIBookCategory::create(const JSON &json)
{
    auto category = create();
    category->setJson(json);
    return category;
}

QString APIBookCategory::description() const
{
    // The cover part comes from ObjectDescription::plain with the type name written out.
    return QStringLiteral("APIBookCategorise: [id=") + m_id + QStringLiteral(", title:") + m_title
        + QStringLiteral(", cover:") + ObjectDescription::plain("APIImageCover", m_cover.get())
        + QStringLiteral("]");
}

// The force flag is ignored, and each field is overwritten from the new value.
void APIBookCategory::fromJSONObject(bool)
{
    const JSON value = json();
    setId(value[QStringLiteral("_id")].stringValue());
    setTitle(value[QStringLiteral("title")].stringValue());
    m_cover->setUrl(API::imageURL(value[QStringLiteral("cover")].optString()));
    setCollapse(value[QStringLiteral("collapse")].boolValue());
}
