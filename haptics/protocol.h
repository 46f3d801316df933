#pragma once
#include <string>
namespace F4VR_Quiverna {
void OnServiceMessage(const std::string& message);
}
