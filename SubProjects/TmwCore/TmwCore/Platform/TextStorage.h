#pragma once

#include <TmwCore/Platform/AttributedString.h>

#include <QList>

#include <memory>

class TextLayoutManager;

// The text of a text system: an attributed string and the layout managers that lay
// it out (held strongly). Edits inside beginEditing()/endEditing() reach the layout
// managers once, when the outermost batch ends; edits outside a batch at once.
// GUI thread only.
class TextStorage final : public std::enable_shared_from_this<TextStorage>
{
public:
    // Layout managers find the storage through a weak reference: hold it in a shared_ptr.
    static std::shared_ptr<TextStorage> create();
    TextStorage() = default;
    ~TextStorage();
    TextStorage(const TextStorage &) = delete;
    TextStorage &operator=(const TextStorage &) = delete;

    const AttributedString &attributedString() const { return m_text; }
    const QString &string() const { return m_text.string(); }
    qsizetype length() const { return m_text.length(); }

    void beginEditing();
    void endEditing();
    void deleteCharacters(qsizetype start, qsizetype length);
    void appendAttributedString(const AttributedString &text);

    const QList<std::shared_ptr<TextLayoutManager>> &layoutManagers() const
    {
        return m_layoutManagers;
    }
    void addLayoutManager(const std::shared_ptr<TextLayoutManager> &layoutManager);
    void removeLayoutManager(const std::shared_ptr<TextLayoutManager> &layoutManager);

private:
    void edited();

    AttributedString m_text;
    QList<std::shared_ptr<TextLayoutManager>> m_layoutManagers;
    int m_editingDepth = 0;
    bool m_editedInBatch = false;
};
