#pragma once
// The payment popups' templates (see RegisterSDKTemplates).
namespace ZenkoSDK {

void RegisterPayTemplates();

}  // namespace ZenkoSDK
