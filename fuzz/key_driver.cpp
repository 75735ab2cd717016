#include "key_driver.h"

#include "checks.h"

#include <memory>
#include <stdexcept>

namespace {

constexpr std::uint8_t burst_mark = 0xFF;  // 0 and this: keys typed together

class Broken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool one_key(const std::vector<std::uint8_t>& codes)
{
    return (codes.size() == 1 && codes[0] != 0) || (codes.size() == 2 && codes[0] == 0);
}

}  // namespace

RunReport run_worksheet(const KeySource& next_key, ScriptDevice& device,
                        const std::function<void(const Worksheet&)>& after_each_key)
{
    RunReport report;
    const long saves_before = device.saves();
    WorksheetChecker checker;
    std::unique_ptr<Console> con;
    std::unique_ptr<Worksheet> ws;
    // The source is asked for a key only when the program waits for one, all
    // keys before taken: the moment to look, the last look included.
    bool last_single = true;
    device.then_generate([&]() {
        const std::string failure = checker.check(*ws, last_single);
        if (!failure.empty())
            throw Broken(failure);
        if (after_each_key)
            after_each_key(*ws);
        std::vector<std::uint8_t> codes = next_key(*ws);
        last_single = one_key(codes);
        if (!codes.empty())
            ++report.keys;
        return codes;
    });
    try {
        for (;;) {
            ws.reset();
            con = std::make_unique<Console>(device);
            ws = std::make_unique<Worksheet>(*con);
            checker.forget();
            ++report.sessions;
            start_up(*ws);
            command_loop(*ws);
            const std::string failure = checker.check_ended(*con);
            if (!failure.empty())
                throw Broken(failure);
        }
    } catch (const ConsoleClosed&) {
        // The keys have run out.
    } catch (const Broken& broken) {
        report.failure = broken.what();
        for (int row = 1; row <= console_rows; ++row)
            report.screen += con->row_text(row) + "\n";
    } catch (const std::exception& error) {
        report.failure = std::string("the program threw: ") + error.what();
    }
    device.then_generate(nullptr);
    report.saves = device.saves() - saves_before;
    return report;
}

RunReport run_key_bytes(const std::uint8_t* data, std::size_t size, const ScratchDir& scratch)
{
    std::size_t at = 0;
    auto next_key = [&](const Worksheet&) {
        std::vector<std::uint8_t> codes;
        bool together = false;
        while (at < size) {
            const std::uint8_t code = data[at++];
            if (code == 0) {
                if (at == size)
                    break;  // half an extended key at the very end
                const std::uint8_t scan = data[at++];
                if (scan == burst_mark) {
                    if (together && !codes.empty())
                        return codes;
                    together = !together;
                    continue;
                }
                codes.push_back(0);
                codes.push_back(scan);
            } else {
                codes.push_back(code);
            }
            if (!together)
                return codes;
        }
        return codes;
    };
    ScriptDevice device;
    device.record_pauses = false;
    device.save_dir = scratch.path();
    return run_worksheet(next_key, device);
}
