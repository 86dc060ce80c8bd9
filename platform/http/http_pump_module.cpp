/*
 * Drives the shared HttpClient from the engine's module hooks, polling it as a frame begins and
 * shutting it down before teardown.
 */
#include "platform/http/http_pump_module.h"

#include "platform/http/http_client.h"

namespace platform {

void HttpPumpModule::BeginFrame() { HttpClient::Instance().Poll(); }

void HttpPumpModule::BeforeTeardown() { HttpClient::Instance().Shutdown(); }

void HttpPumpModule::Install(engine::Engine& engine) {
    if (!engine.GetModule<HttpPumpModule>()) engine.AddModule(std::make_unique<HttpPumpModule>());
}

}  // namespace platform
