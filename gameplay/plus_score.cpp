#include "gameplay/plus_score.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"

#include <fmt/format.h>

void PlusScore::SetScore(int32_t score) {
    if (scoreTxt) scoreTxt->SetText(fmt::format("{}+", score));
}

void PlusScore::OnUpdate() {
    GetTransform().Translate(engine::Vec3(0, riseSpeed * engine::Time::DeltaTime(), 0));
    // Turned to the camera, which sees a label's front when looking along the label's +z.
    if (engine::Camera* camera = engine::Camera::Main())
        GetTransform().SetRotation(engine::LookRotation(GetTransform().Position() - camera->GetTransform().Position()));
}
