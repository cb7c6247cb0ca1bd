/*
 * Turns a spread index and page mode into the footer's two number labels and switches the footer's
 * mode to match. Message calls pass straight through to the footer view.
 */
#include <TmwReader/Reader/PagorinFooterViewController.h>

#include <TmwCore/QxViews/QxChain.h>
#include <TmwReader/Reader/PagorinFooterView.h>

PagorinFooterViewController::PagorinFooterViewController() = default;

PagorinFooterViewController::~PagorinFooterViewController() = default;

void PagorinFooterViewController::loadView()
{
    setView(QxInitView::createTopLevel<PagorinFooterView>());
}

PagorinFooterView *PagorinFooterViewController::footerView()
{
    return qobject_cast<PagorinFooterView *>(view());
}

void PagorinFooterViewController::showFooterPage(bool singlePage, qint64 pageIndex)
{
    PagorinFooterView *footer = footerView();
    // Example: two-page spread 3 gives n = 6, so the labels read 第7页 and 第8页. One-page spread 3
    // reads 第4页, with 第5页 set on the hidden label.
    const qint64 first = singlePage ? pageIndex : 2 * pageIndex;
    const auto pageText = [](qint64 number) {
        return QStringLiteral("第") + QString::number(number) + QStringLiteral("页");
    };
    Qx::value(footer->firstPageField(), pageText(first + 1));
    // The second label is filled on every call, so it already holds the right number when the mode
    // switches to two pages.
    Qx::value(footer->secondPageField(), pageText(first + 2));
    if (singlePage)
        footer->removeSecondPageField();
    else
        footer->addSecondPageField();
}

void PagorinFooterViewController::clearFooterPage()
{
    PagorinFooterView *footer = footerView();
    // Only the texts are cleared; label visibility and the mode are left as showFooterPage() and
    // setMessage() set them.
    Qx::value(footer->firstPageField(), QString());
    Qx::value(footer->secondPageField(), QString());
}

void PagorinFooterViewController::showFooterMessage(const QString &text)
{
    footerView()->setMessage(text);
}

QString PagorinFooterViewController::footerMessage()
{
    return footerView()->message();
}
