#include "haptics/protocol.h"
namespace F4VR_Quiverna {
void OnServiceMessage(const std::string&) {}
}
