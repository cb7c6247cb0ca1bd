#pragma once

#include <TmwReader/Reader/AttributedTextPaginationDelegate.h>

#include <TmwCore/Platform/AttributedString.h>
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextStorage.h>
#include <TmwCore/Platform/WeakDelegate.h>

#include <QSizeF>

#include <memory>

// Cuts one chapter's styled text into pages of one size: one text storage, one
// layout manager and a chain of equal page containers that grows by one container
// each time layout fills the last one, until the text ends; then the delegate hears
// how many containers hold text. The text is laid out once; page views draw their
// container of the shared layout. A container that takes no text at all (a page
// smaller than a line) stops the chain. GUI thread only.
class AttributedTextPagination final :
    public TextLayoutManagerDelegate,
    public std::enable_shared_from_this<AttributedTextPagination>
{
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    static std::shared_ptr<AttributedTextPagination> create();
    explicit AttributedTextPagination(ConstructionKey);
    ~AttributedTextPagination() override;
    AttributedTextPagination(const AttributedTextPagination &) = delete;
    AttributedTextPagination &operator=(const AttributedTextPagination &) = delete;

    AttributedTextPaginationDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<AttributedTextPaginationDelegate> &delegate);
    std::shared_ptr<TextStorage> textStorage() const { return m_textStorage; }
    std::shared_ptr<TextLayoutManager> textLayoutManager() const { return m_textLayoutManager; }
    // Containers that hold text, as of the last layout that reached the end of the text.
    qint64 containerCount() const { return m_containerCount; }
    QSizeF containerSize() const { return m_containerSize; }

    // Replaces the whole text (one editing batch); layout follows later.
    void attributeString(const AttributedString &text);
    // Takes the pagination apart; only the destructor calls it.
    void clearAttributedText();
    // Appends the containers in order; containerSize() becomes the last one's size.
    void addTextContainers(const QList<TextContainerPtr> &containers);
    // Gives every container of another size this size (sides below 0 count as 0), or
    // makes the first container when there is none.
    void setContainerSize(const QSizeF &size);
    QList<TextContainerPtr> textContainers() const;

    // Layout finished a container: grows the chain or, at the end, reports the count.
    void layoutManager(TextLayoutManager &layoutManager, TextContainer *container,
                       bool atEnd) override;

    // Paginations destroyed so far plus 1: the number the next destruction logs.
    static qint64 deinitIndex();

private:
    void init();

    WeakDelegate<AttributedTextPaginationDelegate> m_delegate;
    std::shared_ptr<TextStorage> m_textStorage;
    std::shared_ptr<TextLayoutManager> m_textLayoutManager;
    qint64 m_containerCount = 0;
    QSizeF m_containerSize;
};

using AttributedTextPaginationPtr = std::shared_ptr<AttributedTextPagination>;
