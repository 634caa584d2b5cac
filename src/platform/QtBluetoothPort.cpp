// This machine's Bluetooth through Qt's module. Compiled on its own (see src/CMakeLists.txt): it is the
// only file that sees the module's headers.
#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <memory>

#include "core/Completion.h"
#include "platform/BluetoothPort.h"

namespace vorn {

namespace {

// One call's objects and its answer: the first outcome wins (done, an error, the time-out), and every
// object goes with deleteLater once it is in.
struct Attempt {
    Completion<Status> done;
    QObject context;  // the time-out's and the signal handlers' receiver
    QTimer timer;
    // The timer starts here, before any connection is made, so one budget covers the whole call:
    // of 15 s, a scan that takes 6 s leaves 9 s for connecting, discovery and writing. `what`
    // becomes the error message when the time runs out.
    explicit Attempt(std::chrono::milliseconds timeout, std::string what) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &context,
                         [this, what = std::move(what)]() { done.complete(fail(what, Error::Code::Network)); });
        timer.start(timeout);
    }
};

bool hasAdapter() { return !QBluetoothLocalDevice::allDevices().isEmpty(); }

// Holds no state: each call makes its own Attempt and Qt objects. The handlers that give an answer
// share ownership of the Attempt, so a late signal still finds it alive. Deleting the object that
// sends the signals is what releases those handlers, so each path must delete what it made or the
// Attempt stays in memory.
class QtBluetoothPort : public BluetoothPort {
public:
    // Turns down a malformed address or a missing adapter before any object is made, then waits
    // for whichever comes first: all bytes written, a socket error or the time-out.
    QCoro::Task<Status> writeSerial(QString address, QByteArray bytes, std::chrono::milliseconds timeout) override {
        const QBluetoothAddress device(address);
        if (device.isNull()) co_return fail("\"" + address.toStdString() + "\" is no Bluetooth device address", Error::Code::Invalid);
        if (!hasAdapter()) co_return fail("this terminal has no Bluetooth adapter", Error::Code::Refused);
        auto a = std::make_shared<Attempt>(timeout, "the Bluetooth printer " + address.toStdString() + " did not take the job in time");
        auto* socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
        auto written = std::make_shared<qint64>(0);
        const qint64 total = bytes.size();
        QObject::connect(socket, &QBluetoothSocket::connected, &a->context, [socket, bytes]() { socket->write(bytes); });
        // The bytes may be reported in parts: for a job of 1000, a first 600 is not enough and a
        // further 400 completes it. The counter is shared so that it lasts from one signal to the
        // next.
        QObject::connect(socket, &QIODevice::bytesWritten, &a->context, [a, socket, written, total](qint64 n) {
            *written += n;
            if (*written < total) return;
            socket->disconnectFromService();
            a->done.complete(Status{});
        });
        // An error that arrives after the job was written changes nothing, because the answer is
        // already in.
        QObject::connect(socket, &QBluetoothSocket::errorOccurred, &a->context, [a, socket](QBluetoothSocket::SocketError) {
            a->done.complete(fail("the Bluetooth printer: " + socket->errorString().toStdString(), Error::Code::Network));
        });
        socket->connectToService(device, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
        Completion<Status> done = a->done;
        Status st = co_await done.wait();
        if (!st) socket->abort();  // a written job closes by itself, after its last bytes
        socket->deleteLater();
        co_return st;
    }

    // Runs as a chain of signals: the scan finds the name, the controller connects and discovers
    // services, openService opens the wanted one and writeAll sends the chunks once its details
    // are known. A step that fails completes the attempt with its own message, while the coroutine
    // waits for the first answer and then clears up.
    QCoro::Task<Status> writeLowEnergy(QString name, QString service, QString characteristic, std::vector<QByteArray> chunks,
                                       std::chrono::milliseconds timeout) override {
        if (!hasAdapter()) co_return fail("this terminal has no Bluetooth adapter", Error::Code::Refused);
        auto a =
            std::make_shared<Attempt>(timeout, "the Bluetooth LE printer \"" + name.toStdString() + "\" was not found and written in time");
        auto* agent = new QBluetoothDeviceDiscoveryAgent;
        agent->setLowEnergyDiscoveryTimeout(static_cast<int>(timeout.count()));
        // This slot and the next are null until a handler fills them, and are shared between the
        // handlers and the clean-up at the end. A filled controller slot also marks the printer as
        // found.
        auto controller = std::make_shared<QLowEnergyController*>(nullptr);
        auto gatt = std::make_shared<QLowEnergyService*>(nullptr);
        const QBluetoothUuid serviceId(service);
        const QBluetoothUuid characteristicId(characteristic);
        auto writeAll = [a, gatt, characteristicId, chunks]() {
            QLowEnergyService* s = *gatt;
            const QLowEnergyCharacteristic c = s->characteristic(characteristicId);
            if (!c.isValid()) {
                a->done.complete(fail("the Bluetooth LE printer has no characteristic " + characteristicId.toString().toStdString(),
                                      Error::Code::Failed));
                return;
            }
            // Writes without response are handed to the stack in order; each returns once it is queued.
            for (const QByteArray& chunk : chunks) s->writeCharacteristic(c, chunk, QLowEnergyService::WriteWithoutResponse);
            // OK means the chunks were handed over in order; the printer confirms nothing for this
            // kind of write.
            a->done.complete(Status{});
        };
        auto openService = [a, controller, gatt, serviceId, writeAll]() {
            QLowEnergyService* s = (*controller)->createServiceObject(serviceId);
            if (!s) {
                a->done.complete(
                    fail("the Bluetooth LE printer has no service " + serviceId.toString().toStdString(), Error::Code::Failed));
                return;
            }
            *gatt = s;
            // Connected before discoverDetails so no state change is missed. Writing waits for
            // RemoteServiceDiscovered because the characteristics are not known earlier.
            QObject::connect(s, &QLowEnergyService::stateChanged, &a->context, [writeAll](QLowEnergyService::ServiceState st) {
                if (st == QLowEnergyService::RemoteServiceDiscovered) writeAll();
            });
            QObject::connect(s, &QLowEnergyService::errorOccurred, &a->context, [a](QLowEnergyService::ServiceError) {
                a->done.complete(fail("the Bluetooth LE printer refused the job", Error::Code::Network));
            });
            s->discoverDetails();
        };
        QObject::connect(
            agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &a->context,
            [a, agent, controller, name, openService](const QBluetoothDeviceInfo& info) {
                // The name must match exactly and only the first match counts; a repeated report
                // would otherwise create a second controller and lose the first.
                if (*controller || info.name() != name) return;
                agent->stop();
                QLowEnergyController* c = QLowEnergyController::createCentral(info);
                *controller = c;
                QObject::connect(c, &QLowEnergyController::connected, &a->context, [c]() { c->discoverServices(); });
                QObject::connect(c, &QLowEnergyController::discoveryFinished, &a->context, openService);
                QObject::connect(c, &QLowEnergyController::errorOccurred, &a->context, [a, c](QLowEnergyController::Error) {
                    a->done.complete(fail("the Bluetooth LE printer: " + c->errorString().toStdString(), Error::Code::Network));
                });
                c->connectToDevice();
            });
        // Once the printer is found, the connection decides the outcome; only a scan that ends
        // without a match is an error.
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, &a->context, [a, controller, name]() {
            if (!*controller)
                a->done.complete(fail("no Bluetooth LE printer named \"" + name.toStdString() + "\" is in reach", Error::Code::NotFound));
        });
        QObject::connect(
            agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, &a->context, [a, agent](QBluetoothDeviceDiscoveryAgent::Error) {
                a->done.complete(fail("the Bluetooth scan failed: " + agent->errorString().toStdString(), Error::Code::Network));
            });
        agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        Completion<Status> done = a->done;
        Status st = co_await done.wait();
        // Reached on success and failure alike, so a scan still running after a time-out stops
        // here.
        agent->stop();
        agent->deleteLater();
        QLowEnergyService* s = *gatt;
        if (QLowEnergyController* c = *controller) {
            // Writes without response may still be on their way out of the stack: the link goes a moment later.
            QTimer::singleShot(1000, c, [c, s]() {
                if (s) s->deleteLater();
                c->disconnectFromDevice();
                c->deleteLater();
            });
        }
        co_return st;
    }
};

}  // namespace

// One port for the whole program, made on the first call. Calls share nothing through it, since
// the class has no fields.
std::shared_ptr<BluetoothPort> systemBluetooth() {
    static const std::shared_ptr<BluetoothPort> port = std::make_shared<QtBluetoothPort>();
    return port;
}

}  // namespace vorn
