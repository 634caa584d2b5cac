#pragma once
// The bytes of one product label: name and price lines in the label style, a Codabar code under them,
// a four-line feed and the venue's cut. Each line starts at print position 0 and carries only the style
// commands that differ from the line before, as label printers that keep the style between jobs expect.
//
//   LabelJob::Content c{.name = "Flat White", .price = 12.5, .unit = "Kg"};
//   Result<QByteArray> job = LabelJob::build(c, LabelJob::optionsFrom(pref));
#include <QByteArray>
#include <QString>
#include <optional>

#include "base/Pref.h"
#include "core/Result.h"

namespace vorn {

class LabelJob {
public:
    struct Content {
        std::optional<QString> name;
        std::optional<double> price;
        std::optional<QString> code;
        QString unit;
    };
    struct Options {
        QString size = QStringLiteral("NONE");  // "LABEL_PRINT_SIZE"
        bool chinese = false;                   // "CONTAINS_CHINEESE"
        QString cut;                            // "PAPER_CUT_COMMAND"
        QString currency = QStringLiteral("$");
    };
    static Options optionsFrom(const Pref& pref);

    // Character width and height of the label style for a "LABEL_PRINT_SIZE" value.
    static int sizeWidth(const QString& size);
    static int sizeHeight(const QString& size);
    // "$12.50/Kg".
    static QString priceLine(double price, const QString& unit, const QString& currency);
    // The job, or why the code cannot be printed (then nothing is to be sent).
    static Result<QByteArray> build(const Content& content, const Options& options);
};

}  // namespace vorn
