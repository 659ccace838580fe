// The local server's reading of request bodies. The input is one or more calls, each two lines:
// the endpoint as it ends the request path ("initialize", "updatePlayerProgress", ...) and the
// form-encoded body. Every body is decoded as the server decodes it; a form that decodes must
// encode back to the same fields, and its fields are read as numbers and flags. A call to a
// known endpoint is then handled as the server handles it, against a record store in memory that
// the calls of one input share (so an "initialize" gives the later calls a player).
#include "Endpoint.h"
#include "FaultTable.h"
#include "FieldReader.h"
#include "FormFields.h"
#include "FuzzTarget.h"
#include "RecordStore.h"
#include "TrackerService.h"
#include "TrackerSettings.h"

#include <memory>
#include <string>

namespace {

void CheckForm(const gmdev::FormFields& form) {
    std::string error;
    const std::optional<gmdev::FormFields> again = gmdev::FormFields::Parse(form.Encode(), error);
    FUZZ_EXPECT(again.has_value(), "an encoded form decodes: " + error);
    FUZZ_EXPECT(again->Fields() == form.Fields(), "an encoded form decodes to the same fields");
    gmdev::FieldReader read(form);
    for (const auto& [name, value] : form.Fields()) {
        FUZZ_EXPECT(form.Find(name) != nullptr && *form.Find(name) == value, "a field is found by its name");
        (void)read.Integer(name, 0, 10);
        (void)read.Int32(name);
        (void)read.Flag(name);
        (void)read.Number(name);
        (void)gmdev::FieldReader::IsDecimal(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::Text(data, size);
    std::unique_ptr<gmdev::RecordStore> store;
    std::unique_ptr<gmdev::TrackerService> service;
    while (!text.empty()) {
        const size_t pathEnd = text.find('\n');
        const std::string_view path = text.substr(0, pathEnd);
        std::string_view body;
        if (pathEnd == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(pathEnd + 1);
            const size_t bodyEnd = text.find('\n');
            body = text.substr(0, bodyEnd);
            text = bodyEnd == std::string_view::npos ? std::string_view{} : text.substr(bodyEnd + 1);
        }
        std::string error;
        const std::optional<gmdev::FormFields> form = gmdev::FormFields::Parse(body, error);
        FUZZ_EXPECT(form.has_value() != !error.empty(), "a refused form says why, an accepted one does not");
        const std::optional<gmdev::Endpoint> endpoint = gmdev::FindEndpoint(path);
        if (!form || !endpoint) {
            continue;
        }
        CheckForm(*form);
        if (!store) {
            store = gmdev::RecordStore::Open(":memory:", false, error);
            FUZZ_EXPECT(store != nullptr, "a store in memory opens: " + error);
            service = std::make_unique<gmdev::TrackerService>(
                *store, [] { return int64_t{1700000000000}; }, gmdev::TrackerSettings{});
        }
        const gmdev::TrackerService::Reply reply =
            service->Handle(*endpoint, "/tracker/" + std::string(path), *form, gmdev::FaultTable::Plan{});
        FUZZ_EXPECT(reply.serverReturnCode.has_value(), "every answer carries a return code");
        FUZZ_EXPECT(reply.status != 500, "a request to a working store is stored: " + reply.body);
    }
    return 0;
}
