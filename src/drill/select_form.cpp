#include "select_form.h"

#include "drill_app.h"

namespace kuru::drill {

問題の選択::問題の選択(DrillApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("問題の選択"));
}

}  // namespace kuru::drill
