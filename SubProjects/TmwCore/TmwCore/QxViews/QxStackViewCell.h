#pragma once

#include <TmwCore/QxViews/QxStackViewLayout.h>

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

// One entry of a QxStackView: a view, the rule for its length along the stack and four
// margin rules.
class QxStackViewCell
{
public:
    QxStackViewCell();
    explicit QxStackViewCell(QWidget *view);
    virtual ~QxStackViewCell();

    // A new cell with the view and the (kept, not copied) size rule.
    static std::shared_ptr<QxStackViewCell> cell(QWidget *view,
                                                 std::shared_ptr<QxStackViewLayout> layout);

    QWidget *view() const { return m_view; }
    void setView(QWidget *view) { m_view = view; }
    const std::shared_ptr<QxStackViewLayout> &layout() const { return m_layout; }
    void setLayout(std::shared_ptr<QxStackViewLayout> rule) { m_layout = std::move(rule); }
    const std::shared_ptr<QxStackViewLayout> &topPadding() const { return m_topPadding; }
    void setTopPadding(std::shared_ptr<QxStackViewLayout> rule) { m_topPadding = std::move(rule); }
    const std::shared_ptr<QxStackViewLayout> &rightPadding() const { return m_rightPadding; }
    void setRightPadding(std::shared_ptr<QxStackViewLayout> rule)
    {
        m_rightPadding = std::move(rule);
    }
    const std::shared_ptr<QxStackViewLayout> &buttomPadding() const { return m_buttomPadding; }
    void setButtomPadding(std::shared_ptr<QxStackViewLayout> rule)
    {
        m_buttomPadding = std::move(rule);
    }
    const std::shared_ptr<QxStackViewLayout> &leftPadding() const { return m_leftPadding; }
    void setLeftPadding(std::shared_ptr<QxStackViewLayout> rule)
    {
        m_leftPadding = std::move(rule);
    }

    // The values of the margins across a vertical stack (flags untouched).
    QxStackViewCell *vertical(qreal left, qreal right);
    // The values of the margins across a horizontal stack (flags untouched).
    QxStackViewCell *horizontal(qreal top, qreal buttom);
    // All four margins with one flag.
    QxStackViewCell *setLayout(bool absolute, qreal top, qreal right, qreal buttom, qreal left);

    // Gives the view the slot inset by the margins (nothing without a view).
    virtual void layoutRect(const QRectF &rect);
    // The slot inset by the margins, unclamped.
    virtual QRectF layoutPadding(const QRectF &rect) const;

private:
    QPointer<QWidget> m_view;
    std::shared_ptr<QxStackViewLayout> m_layout = std::make_shared<QxStackViewLayout>();
    std::shared_ptr<QxStackViewLayout> m_topPadding = std::make_shared<QxStackViewLayout>();
    std::shared_ptr<QxStackViewLayout> m_rightPadding = std::make_shared<QxStackViewLayout>();
    std::shared_ptr<QxStackViewLayout> m_buttomPadding = std::make_shared<QxStackViewLayout>();
    std::shared_ptr<QxStackViewLayout> m_leftPadding = std::make_shared<QxStackViewLayout>();
};
