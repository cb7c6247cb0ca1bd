#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <functional>

#include <sys/mount.h>

namespace TmwTest {

// A 64 KiB disk mounted on the folder while it lives, filled to the last block: every
// write that needs room fails as on a full disk. `before`, when given, writes on a roomy
// (4 MiB) disk first, so what it makes is there when the disk fills. makeRoom() removes
// the filler and grows the disk. Mounting needs the rights to mount (root in the test
// containers).
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder, const std::function<void()> &before = {})
        : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        m_mounted
            = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, before ? "size=4m" : "size=64k")
            == 0;
        if (!m_mounted)
            return;
        if (before)
            before();
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount(m_folder.constData());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    bool makeRoom()
    {
        return QFile::remove(fillerPath())
            && ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT, "size=4m") == 0;
    }
    // The file that takes the room; not part of what a test wrote.
    QString fillerPath() const { return QFile::decodeName(m_folder) + QStringLiteral("/filler"); }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace TmwTest
