/*
 * Opens a document with the command that FindAssociatedProgram returns for it: the first item is
 * the program and the rest are its arguments. OpenOrExplain checks each step and shows an info
 * message naming the first one that fails. OpenWithAssociatedProgram stays silent and returns
 * false unless an exception escapes, which it shows as an error.
 */
#include "ui/dialogs/DocumentOpener.h"

#include "ui/common/FuncRun.h"
#include "ui/dialogs/UFMessage.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <exception>

bool OpenOrExplain(QWidget *owner, const QString &document)
{
    QString problem;
    // The checks run in order: the path exists, a program is found, the program starts. Only the
    // first failure fills problem.
    if (!QFileInfo::exists(document)) {
        problem = QStringLiteral("Не найден файл или каталог:\n%1").arg(document);
    } else if (const QStringList command = FindAssociatedProgram(document); command.isEmpty()) {
        const QFileInfo info(document);
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
        const QString kind = info.isDir() ? QStringLiteral("файловый менеджер для каталогов")
                                          : QStringLiteral("программа для файлов \"*.%1\"").arg(info.suffix());
        // The type name in parentheses appears only when the MIME database gives a specific type,
        // not its default one.
        problem = QStringLiteral("Не установлен%1 %2%3:\n%4")
                      .arg(info.isDir() ? QString() : QStringLiteral("а"), kind,
                           type.isValid() && !type.isDefault() ? QStringLiteral(" (%1)").arg(type.name()) : QString(),
                           document);
    } else if (!RunProcess(command.first(), command.mid(1), false)) {
        problem = QStringLiteral("Не удалось запустить %1 для\n%2").arg(command.first(), document);
    }
    // An empty problem means every step passed.
    if (problem.isEmpty())
        return true;
    ShowMessageInfo(owner, problem, QStringLiteral("Внимание"));
    return false;
}

// There is no existence check and no message for a missing program; only an exception produces a
// message.
bool OpenWithAssociatedProgram(QWidget *owner, const QString &document)
{
    try {
        const QStringList command = FindAssociatedProgram(document);
        return !command.isEmpty() && RunProcess(command.first(), command.mid(1), false);
    } catch (const std::exception &e) {
        ShowMessageError(owner, QString::fromLocal8Bit(e.what()), QStringLiteral("Ошибка"));
        return false;
    }
}
