#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::tool {

// A folder of new files that appears at its destination only once every file is written and on
// disk: the files are written into a hidden folder beside the destination, flushed together, and
// then moved into place. A failure at any point leaves the destination as it was.
class StagedFolder final {
public:
    enum class Opened { Ready, Taken, NotAFolder, Failed };

    // Taken: the destination is a folder that holds something and `replace` is not set.
    // NotAFolder: something else stands there. Failed: *error holds the system's reason.
    Opened open(const QString& destination, bool replace, QString* error);
    ~StagedFolder();

    struct File {
        QString name;  // new in the folder
        QByteArray content;
    };
    // Writes the files into the folder, several at once: creating tens of thousands of small
    // files costs the file system more than reading them, and it does that work side by side.
    bool add(const QList<File>& files, QString* error);

    // Moves the files into the destination: the whole folder when the destination is missing or
    // empty, file by file (each replacing its namesake) into one that holds other files.
    bool commit(QString* error);

private:
    QString destination_;
    QString staging_;
    QStringList names_;
    bool destinationHoldsFiles_ = false;
};

}  // namespace velmora::tool
