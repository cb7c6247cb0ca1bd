// Shared main of every test program: a QApplication (offscreen) so event loops,
// timers and widgets work in every test.
#include <TmwCore/Utils/Translations.h>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tomewick"));
    QCoreApplication::setApplicationName(QStringLiteral("Tomewick"));
    Translations::installAll();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
