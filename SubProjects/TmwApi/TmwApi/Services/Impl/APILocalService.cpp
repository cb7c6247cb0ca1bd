#include <TmwApi/Services/Impl/APILocalService.h>

#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>

#include <QFile>
#include <QRegularExpression>

#include <memory>

bool APILocalService::isFixtureName(const QString &name)
{
    // Anchored to the whole text: "$" alone would also accept a trailing line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    return pattern.match(name).hasMatch();
}

JSON APILocalService::requestFileJSON(const QString &folder, const QString &name)
{
    if (!isFixtureName(name)) {
        TMW_LOG_WARNING(QStringLiteral("Fixture name refused: \"%1\"").arg(name));
        return JSON();
    }
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return JSON();
    return JSON::parse(file.readAll());
}

void APILocalService::requestFixture(const QString &name, FixtureHandler handler) const
{
    TMW_ASSERT_GUI_THREAD();
    // The value passes from the background block to the GUI block without a lock:
    // the second starts only after the first has finished.
    auto fixture = std::make_shared<JSON>();
    Async::background([fixture, folder = m_fixtureFolder, name] {
        *fixture = requestFileJSON(folder, name);
    }).thenMain([fixture, handler = std::move(handler)] {
        if (handler)
            handler(*fixture);
    });
}
