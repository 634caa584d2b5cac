// Precompiled for every target: the standard library, Qt's core and network classes, QCoro and
// nlohmann-json, which nearly every file of ours reaches through its own headers. Parsing them once per
// target instead of once per file is most of a clean build's time.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QCoroTimer>

#include <nlohmann/json.hpp>
