#pragma once

#include <TmwCore/Platform/TextContainer.h>
#include <TmwCore/Platform/ViewController.h>

#include <QList>

class PagorinChapterPageView;

// The controller of one spread of a chapter: knows its spread number and, given the
// page mode and the chapter's page containers, shows its page (single-page mode:
// container `index`) or its two pages (containers 2 x `index` and the next).
class PagorinChapterViewController final : public ViewController
{
    Q_OBJECT

public:
    PagorinChapterViewController();
    ~PagorinChapterViewController() override;

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

    // The view (loaded on first use).
    PagorinChapterPageView *chapterPageView();

    // Shows this spread's page or pages; a spread past the containers changes nothing.
    void layoutPageView(bool single, const QList<TextContainerPtr> &containers);
    // Whether the last layoutPageView() had this page mode and this list of containers.
    bool isLaidOutWith(bool single, const QList<TextContainerPtr> &containers) const;
    // The pages stop showing the chapter; the controller stays usable.
    void releaseChapter();

protected:
    void loadView() override;

private:
    qint64 m_index = 0;
    bool m_laidOut = false;
    bool m_laidOutSingle = false;
    QList<TextContainerPtr> m_laidOutContainers;
};
