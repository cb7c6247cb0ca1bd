/*
 * Builds a storage, one layout manager and a chain of page containers, then lets layout drive the
 * chain. The manager calls layoutManager() as it finishes each container: filling the last one
 * appends another of the same size, and reaching the end of the text reports the page count to the
 * delegate. The text is swapped in one editing batch; the destructor undoes the wiring in reverse.
 */
#include <TmwReader/Reader/AttributedTextPagination.h>

#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>

namespace {

// The first destroyed pagination logs 1.
constinit DeinitCounter deinits("AttributedTextPagination", DeinitCounter::Separator::Colon, 1);

} // namespace

std::shared_ptr<AttributedTextPagination> AttributedTextPagination::create()
{
    auto pagination = std::make_shared<AttributedTextPagination>(ConstructionKey {});
    // init() runs after make_shared because weak_from_this() is empty inside the constructor, and
    // the layout manager's delegate must be a live weak reference.
    pagination->init();
    return pagination;
}

AttributedTextPagination::AttributedTextPagination(ConstructionKey)
{ }

void AttributedTextPagination::init()
{
    m_textLayoutManager = TextLayoutManager::create();
    m_textLayoutManager->setDelegate(weak_from_this());
    m_textStorage = TextStorage::create();
    m_textStorage->addLayoutManager(m_textLayoutManager);
}

AttributedTextPagination::~AttributedTextPagination()
{
    TMW_LOG_DEINIT(deinits);
    clearAttributedText();
}

qint64 AttributedTextPagination::deinitIndex()
{
    return deinits.value();
}

void AttributedTextPagination::setDelegate(
    const WeakDelegate<AttributedTextPaginationDelegate> &delegate)
{
    m_delegate = delegate;
}

void AttributedTextPagination::attributeString(const AttributedString &text)
{
    m_textStorage->beginEditing();
    // Deleting the old text and appending the new inside one editing batch gives layout a single
    // change instead of two.
    m_textStorage->deleteCharacters(0, m_textStorage->length());
    m_textStorage->appendAttributedString(text);
    m_textStorage->endEditing();
}

void AttributedTextPagination::clearAttributedText()
{
    // Dropping the delegate first means teardown never reports a page count.
    m_delegate.reset();
    if (m_textLayoutManager) {
        const QList<TextContainerPtr> containers = m_textLayoutManager->textContainers();
        // Removing from the last index down keeps each remaining index valid; the text view is
        // detached before its container goes.
        for (qsizetype i = containers.size() - 1; i >= 0; --i) {
            containers.at(i)->setTextView(nullptr);
            m_textLayoutManager->removeTextContainerAtIndex(i);
        }
        m_textLayoutManager->setDelegate({});
        if (m_textStorage)
            m_textStorage->removeLayoutManager(m_textLayoutManager);
    }
    m_textLayoutManager.reset();
    m_textStorage.reset();
}

void AttributedTextPagination::addTextContainers(const QList<TextContainerPtr> &containers)
{
    for (const TextContainerPtr &container : containers) {
        if (!container)
            continue;
        // Null containers are skipped; the size ends as the last non-null container's.
        m_containerSize = container->size();
        m_textLayoutManager->addTextContainer(container);
    }
}

void AttributedTextPagination::setContainerSize(const QSizeF &size)
{
    m_containerSize = TextContainer::clampedSize(size);
    const QList<TextContainerPtr> &containers = m_textLayoutManager->textContainers();
    if (containers.isEmpty()) {
        // With no container yet, the first one is made at the clamped size; otherwise only
        // containers of another size are resized.
        m_textLayoutManager->addTextContainer(TextContainer::create(m_containerSize));
        return;
    }
    for (const TextContainerPtr &container : containers) {
        if (container->size() != m_containerSize)
            container->setSize(m_containerSize);
    }
}

QList<TextContainerPtr> AttributedTextPagination::textContainers() const
{
    return m_textLayoutManager ? m_textLayoutManager->textContainers() : QList<TextContainerPtr>();
}

void AttributedTextPagination::layoutManager(TextLayoutManager &layoutManager,
                                             TextContainer *container, bool atEnd)
{
    if (!container)
        return;
    const QList<TextContainerPtr> containers = layoutManager.textContainers();
    qsizetype index = -1;
    // Finds the finished container's place in the chain; a container not in the chain is ignored.
    for (qsizetype i = 0; i < containers.size(); ++i) {
        if (containers.at(i).get() == container)
            index = i;
    }
    if (index < 0)
        return;

    if (atEnd) {
        // The count is one past the position where the text ended: text ending in the container at
        // index 4 makes 5 pages.
        m_containerCount = index + 1;
        if (const auto delegate = m_delegate.lock())
            delegate->paginationFinished(m_containerCount, textContainers());
        return;
    }
    // Only finishing the last container grows the chain; finishing an earlier one adds nothing.
    if (index != containers.size() - 1)
        return;
    // A page that takes no text would take none in the next container either:
    // appending would never end.
    if (layoutManager.characterRange(*container).length == 0) {
        const QSizeF size = container->size();
        TMW_LOG_DEBUG(QStringLiteral("page %1x%2 holds no line; pagination stopped at page %3")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(index));
        return;
    }
    // The new page copies the size of the filled one, keeping every page of the chain equal.
    layoutManager.addTextContainer(TextContainer::create(container->size()));
}
