#include "platform/log/Log.h"

int main() {
    platform::Log::Info("stompix");
    return 0;
}
