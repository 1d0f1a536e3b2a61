# Videos drawn by ffmpeg (make-clip.sh): clips bundled in the asset folder's videos/, and the
# training videos the account server's storage gateway serves (build/served/storage, copied into
# the server's storage folder by scripts/run.sh) — nothing of it is committed.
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
add_custom_target(ovisel_clips ALL DEPENDS ${clip_outputs})
