/*
 * Keeps the attributed text and tells each registered layout manager after every edit. Inside a
 * beginEditing()/endEditing() batch the notice waits until the depth drops back to zero. Managers
 * are held strongly and get a weak back-reference to the storage, which is cleared when they are
 * removed or the storage is destroyed.
 */
#include <TmwCore/Platform/TextStorage.h>

#include <TmwCore/Platform/TextLayoutManager.h>

std::shared_ptr<TextStorage> TextStorage::create()
{
    return std::make_shared<TextStorage>();
}

TextStorage::~TextStorage()
{
    // Each manager is left with no storage, so none keeps a link to one that is going away.
    for (const auto &layoutManager : std::as_const(m_layoutManagers))
        layoutManager->setTextStorage({});
}

void TextStorage::beginEditing()
{
    ++m_editingDepth;
}

void TextStorage::endEditing()
{
    // An unmatched endEditing() is ignored, so the depth never goes below zero.
    if (m_editingDepth == 0)
        return;
    // Only the outermost end flushes. Depth 2 to 1 does nothing; 1 to 0 sends one notice, and only
    // if something changed in the batch.
    if (--m_editingDepth == 0 && m_editedInBatch) {
        m_editedInBatch = false;
        edited();
    }
}

void TextStorage::deleteCharacters(qsizetype start, qsizetype length)
{
    m_text.remove(start, length);
    edited();
}

void TextStorage::appendAttributedString(const AttributedString &text)
{
    m_text.append(text);
    edited();
}

void TextStorage::addLayoutManager(const std::shared_ptr<TextLayoutManager> &layoutManager)
{
    if (!layoutManager || m_layoutManagers.contains(layoutManager))
        return;
    m_layoutManagers.append(layoutManager);
    // weak_from_this() is empty unless the storage is owned by a shared_ptr, hence create().
    layoutManager->setTextStorage(weak_from_this());
}

void TextStorage::removeLayoutManager(const std::shared_ptr<TextLayoutManager> &layoutManager)
{
    if (m_layoutManagers.removeAll(layoutManager) > 0)
        layoutManager->setTextStorage({});
}

void TextStorage::edited()
{
    if (m_editingDepth > 0) {
        m_editedInBatch = true;
        return;
    }
    for (const auto &layoutManager : std::as_const(m_layoutManagers))
        layoutManager->textStorageEdited();
}
