/*
 * Runs initView() at most once; the flag is set before the call, so a runInitView() made from
 * inside initView() returns at once.
 */
#include <TmwCore/QxViews/QxInitView.h>

QxInitView::QxInitView(QWidget *parent)
    : QWidget(parent)
{ }

QxInitView::~QxInitView() = default;

void QxInitView::initView()
{ }

void QxInitView::runInitView()
{
    if (m_viewInitialized)
        return;
    m_viewInitialized = true;
    initView();
}
