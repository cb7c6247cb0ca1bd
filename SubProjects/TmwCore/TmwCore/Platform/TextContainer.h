#pragma once

#include <QPointer>
#include <QSizeF>

#include <memory>

class TextLayoutManager;
class TextView;

// One page-sized box of a text layout manager: the manager flows its text's lines
// through its containers in order, and a text view draws one container's slice.
// A container belongs to at most one layout manager and shows in at most one text
// view. Sizes are never negative. GUI thread only.
class TextContainer final : public std::enable_shared_from_this<TextContainer>
{
public:
    // Space kept free at each side of every line.
    static constexpr qreal kLineFragmentPadding = 5;

    static std::shared_ptr<TextContainer> create(const QSizeF &size = {});
    explicit TextContainer(const QSizeF &size = {});
    ~TextContainer();
    TextContainer(const TextContainer &) = delete;
    TextContainer &operator=(const TextContainer &) = delete;

    QSizeF size() const { return m_size; }
    // A change tells the layout manager (a height-only change re-cuts the pages).
    void setSize(const QSizeF &size);
    qreal lineFragmentPadding() const { return kLineFragmentPadding; }

    std::shared_ptr<TextLayoutManager> layoutManager() const { return m_layoutManager.lock(); }

    TextView *textView() const;
    // Shows the container in the view (which drops its previous container); null
    // detaches it from its current view.
    void setTextView(TextView *textView);

    // Clamps negative (and not-a-number) sides to 0.
    static QSizeF clampedSize(const QSizeF &size);

private:
    friend class TextLayoutManager;
    friend class TextView;

    QSizeF m_size;
    std::weak_ptr<TextLayoutManager> m_layoutManager;
    QPointer<TextView> m_textView;
    // The slice of the manager's lines this container holds: [m_firstLine, m_endLine).
    qsizetype m_firstLine = 0;
    qsizetype m_endLine = 0;
};

using TextContainerPtr = std::shared_ptr<TextContainer>;
