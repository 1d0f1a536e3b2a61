# Videos drawn by ffmpeg (make-clip.sh): clips bundled in the asset folder's videos/, the
# training videos the account server's storage gateway serves (build/served/storage) and the one
# its web pages stream (build/served/web), copied into the server's data folder by
# scripts/prepare-server-data.sh — nothing of it is committed.
find_program(OVISEL_FFMPEG_PROGRAM ffmpeg REQUIRED)
set(OVISEL_SERVED_DIR ${CMAKE_BINARY_DIR}/served)
set(clip_script ${CMAKE_CURRENT_LIST_DIR}/make-clip.sh)
set(clip_outputs)
# ovisel_clip(<output> <width> <height> <seconds> <flat|stereo> <label> <tone Hz>), 30 fps.
function(ovisel_clip out w h seconds layout label tone)
  add_custom_command(
    OUTPUT ${out}
    COMMAND bash ${clip_script} ${out} ${w} ${h} ${seconds} 30 ${layout} ${label} ${tone}
    DEPENDS ${clip_script}
    COMMENT "Drawing the clip ${out}"
    VERBATIM)
  set(clip_outputs ${clip_outputs} ${out} PARENT_SCOPE)
endfunction()

ovisel_clip(${OVISEL_ASSET_DIR}/videos/clip_flat.mp4 1280 720 4 flat Ovisel 440)
ovisel_clip(${OVISEL_ASSET_DIR}/videos/clip_stereo.mp4 1280 360 3 stereo 3D 330)
ovisel_clip(${OVISEL_SERVED_DIR}/storage/training/far_gaze.mp4 1280 720 6 flat Far 392)
ovisel_clip(${OVISEL_SERVED_DIR}/storage/training/eye_class.mp4 1280 720 8 flat Class 349)
# Streamed from the web pages' folder (copied there by scripts/prepare-server-data.sh).
ovisel_clip(${OVISEL_SERVED_DIR}/web/videos/eye_exercise.mp4 1280 720 8 flat Exercise 294)
add_custom_target(ovisel_clips ALL DEPENDS ${clip_outputs})

# The lessons' narrations of the "Video" package, spoken by espeak-ng and converted by sox into
# the package's art folder.
find_program(OVISEL_ESPEAK_PROGRAM espeak-ng REQUIRED)
find_program(OVISEL_SOX_PROGRAM sox REQUIRED)
set(narration_script ${CMAKE_CURRENT_LIST_DIR}/make-narration.sh)
set(OVISEL_NARRATIONS)
function(ovisel_narration name text)
  set(out ${OVISEL_ART_DIR}/Video/${name}.wav)
  add_custom_command(
    OUTPUT ${out}
    COMMAND bash ${narration_script} ${out} ${text}
    DEPENDS ${narration_script}
    COMMENT "Speaking the narration ${name}"
    VERBATIM)
  set(OVISEL_NARRATIONS ${OVISEL_NARRATIONS} ${out} PARENT_SCOPE)
endfunction()
ovisel_narration(vxm_video_1 "眼保健操现在开始。第一节，左右看。第二节，上下看。第三节，转圈看。跟着小球一起做，头不要动。")
ovisel_narration(vxm_video_3 "小朋友，我们来做眼球运动操。头不要动，眼睛跟着小球，左边看，右边看。")
ovisel_narration(vxm_video_5 "先看近处的小球，再看远处的小球。眨一眨眼睛，让眼睛休息一下。")
ovisel_narration(vxm_video_8 "眼睛跟着小球，往上看，往下看。头保持不动。")
ovisel_narration(vxm_video_10 "眼睛跟着小球斜着看。左上，右下。右上，左下。")
