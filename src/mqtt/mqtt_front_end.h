// The broker as a front end of the program, beside the control socket: every object of the
// event stream goes out on its topic (the state retained on PREFIX/state, each event on
// PREFIX/event/NAME), and the requests on PREFIX/set go to the control hub as a control
// client's would, their answers back on PREFIX/result. A request the broker kept (its retain
// flag set) is answered and never carried out: it would run again at every connection.
#pragma once
#include "control/control_hub.h"
#include "json_events/event_stream.h"
#include "mqtt/mqtt_connection.h"

namespace telvyra {

class MqttFrontEnd final : public ControlClient {
  public:
    // hub: null with --mqtt-read-only, when no request is taken.
    MqttFrontEnd(MqttConnection& connection, EventStream& events, ControlHub* hub);
    ~MqttFrontEnd() override;
    MqttFrontEnd(const MqttFrontEnd&) = delete;
    MqttFrontEnd& operator=(const MqttFrontEnd&) = delete;

    void on_event_line(const EventLine& line) override;
    void on_answer(const ControlAnswer& answer, std::string_view line) override;

  private:
    void on_set(const MqttMessage& message);

    MqttConnection& connection_;
    EventStream& events_;
    ControlHub* hub_;
    ClientId client_ = 0;
};

} // namespace telvyra
