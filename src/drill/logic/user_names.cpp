#include "user_names.h"

#include "records.h"

namespace kuru::drill {

bool isSafeUserName(const QString& name)
{
    // A double quote cannot stand inside a quoted field, so the name would not come back whole.
    return !name.trimmed().isEmpty() && isSafeNamePart(name) && !name.contains(u'"') && fitsShiftJis(name);
}

void writeUserList(const QStringList& names)
{
    RecordWriter writer;
    writer.create(QString::fromUtf8(kUserListFile));
    for (const QString& name : names)
        writer.writeRecord({ name });
    writer.close();
}

} // namespace kuru::drill
