/*
 * Holds the one title label that the chooser's title views share. initView makes it with a null
 * frame. setTitle writes the text, fits the label's width to it and lays the view out again, so
 * the subclass's layoutSubviews can place the label at its new width.
 */
#include <TmwReader/ChapterList/PagorinTitleLabelView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>

PagorinTitleLabelView::PagorinTitleLabelView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinTitleLabelView::~PagorinTitleLabelView() = default;

void PagorinTitleLabelView::initView()
{
    m_bookTitleField = Qx::label(this, 25);
    // The label has a null frame until a title is set and a layout places it.
    Geometry::setFrame(m_bookTitleField, QRectF());
}

QString PagorinTitleLabelView::title() const
{
    return m_bookTitleField ? m_bookTitleField->text() : QString();
}

void PagorinTitleLabelView::setTitle(const QString &title)
{
    // Before initView, setTitle does nothing and title() stays empty.
    if (!m_bookTitleField) {
        return;
    }
    Qx::fixWidth(Qx::value(m_bookTitleField, title), Qx::TextFieldExpandWidth);
    relayoutSubviews();
}
