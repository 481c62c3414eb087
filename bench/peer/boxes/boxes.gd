# Renovo's 2,000-box scene (bench/box_scene.hpp) in Godot: 2,000 boxes of 1 m on a 50 x 40
# grid 1.6 m apart in 8 lit colour materials, one sun, the camera over them and a UI of 20
# rows (a half-transparent button with a label and a radial fill). Renovo is left-handed
# and Godot right-handed: z is mirrored, so the same boxes are in view from the same side.
#
# Arguments (after the project's path): --warmup N --frames N --screenshot PATH --textured
# Prints "boxes frames=M mean_ms=X median_ms=Y" and quits.
extends Spatial

const COLS = 50
const BOXES = 2000
const SPACING = 1.6
const ROWS = 20
const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

var warmup = 60
var frames = 300
var screenshot = ""
var textured = false

var times = []
var seen = 0
var last_usec = 0
var done = false


func _ready():
	if not parse_args(OS.get_cmdline_args()):
		done = true
		get_tree().quit(2)
		return
	build_world()
	build_boxes()
	build_ui()


func parse_args(args):
	var i = 0
	while i < args.size():
		var a = args[i]
		var has_value = i + 1 < args.size()
		if a == "--warmup" and has_value and args[i + 1].is_valid_integer():
			warmup = int(args[i + 1])
			i += 1
		elif a == "--frames" and has_value and args[i + 1].is_valid_integer():
			frames = int(args[i + 1])
			i += 1
		elif a == "--screenshot" and has_value:
			screenshot = args[i + 1]
			i += 1
		elif a == "--textured":
			textured = true
		elif a in ["--warmup", "--frames", "--screenshot"]:
			printerr("boxes: %s needs a value" % a)
			return false
		i += 1
	return true


func build_world():
	var env = Environment.new()
	env.background_mode = Environment.BG_COLOR
	env.background_color = Color(0.19, 0.3, 0.47)
	env.ambient_light_color = Color(0.35, 0.37, 0.42)
	env.ambient_light_energy = 1.0
	env.ambient_light_sky_contribution = 0.0
	var we = WorldEnvironment.new()
	we.environment = env
	add_child(we)

	# Renovo: at (0, 12, -40), pitched 20 degrees down, looking along +z.
	var cam = Camera.new()
	cam.fov = 60
	cam.near = 0.3
	cam.far = 1000
	cam.translation = Vector3(0, 12, 40)
	cam.rotation_degrees = Vector3(-20, 0, 0)
	add_child(cam)
	cam.current = true

	# Renovo's sun at Euler (50, -30, 0) shines along (-0.321, -0.766, 0.557); mirrored,
	# that is a light's -z turned by (-50, 30, 0) here.
	var sun = DirectionalLight.new()
	sun.light_color = Color(1, 0.96, 0.9)
	sun.light_energy = 1.0
	sun.shadow_enabled = false
	sun.rotation_degrees = Vector3(-50, 30, 0)
	add_child(sun)


func box_texture():
	# A small two-tone tile, mipmapped, as a crate or tile texture would be.
	var img = Image.new()
	img.create(32, 32, false, Image.FORMAT_RGB8)
	img.lock()
	for y in range(32):
		for x in range(32):
			var edge = x < 2 or y < 2 or x > 29 or y > 29
			var check = ((x / 8) + (y / 8)) % 2 == 0
			var v = 0.55 if edge else (1.0 if check else 0.85)
			img.set_pixel(x, y, Color(v, v, v))
	img.unlock()
	var tex = ImageTexture.new()
	tex.create_from_image(img, Texture.FLAG_MIPMAPS | Texture.FLAG_FILTER | Texture.FLAG_REPEAT)
	return tex


func build_boxes():
	var box = CubeMesh.new()
	box.size = Vector3(1, 1, 1)
	var tex = box_texture() if textured else null
	var mats = []
	for i in range(8):
		var m = SpatialMaterial.new()
		m.albedo_color = Color(0.2 + 0.1 * i, 0.5, 0.9 - 0.1 * i)
		if tex:
			m.albedo_texture = tex
		mats.append(m)
	for i in range(BOXES):
		var mi = MeshInstance.new()
		mi.mesh = box
		mi.material_override = mats[i % mats.size()]
		mi.translation = Vector3((i % COLS) * SPACING - 40, 0.5, -(i / COLS) * SPACING)
		add_child(mi)


func build_ui():
	var layer = CanvasLayer.new()
	add_child(layer)
	var data = DynamicFontData.new()
	data.font_path = FONT
	var font = DynamicFont.new()
	font.font_data = data
	font.size = 20
	var panel = StyleBoxFlat.new()
	panel.bg_color = Color(0, 0, 0, 0.4)
	var white = Image.new()
	white.create(24, 24, false, Image.FORMAT_RGBA8)
	white.fill(Color(1, 1, 1, 1))
	var fill_tex = ImageTexture.new()
	fill_tex.create_from_image(white, Texture.FLAG_FILTER)
	for i in range(ROWS):
		var row = Button.new()
		row.name = "Row%d" % i
		for state in ["normal", "hover", "pressed", "focus", "disabled"]:
			row.add_stylebox_override(state, panel)
		row.rect_position = Vector2(10, 10 + 34 * (i % 20))
		row.rect_size = Vector2(0.3 * 1280, 30)
		layer.add_child(row)
		var label = Label.new()
		label.text = "Item %d" % (i % 20)
		label.add_font_override("font", font)
		label.add_color_override("font_color", Color(1, 1, 1))
		label.anchor_right = 1
		label.anchor_bottom = 1
		row.add_child(label)
		# A 24 x 24 radial fill centred on the row's right edge, clockwise from the top.
		var fill = TextureProgress.new()
		fill.texture_progress = fill_tex
		fill.fill_mode = TextureProgress.FILL_CLOCKWISE
		fill.radial_initial_angle = 0
		fill.max_value = 100
		fill.value = (0.1 + 0.04 * (i % 20)) * 100
		fill.anchor_left = 1
		fill.anchor_right = 1
		fill.anchor_top = 0.5
		fill.anchor_bottom = 0.5
		fill.margin_left = -12
		fill.margin_right = 12
		fill.margin_top = -12
		fill.margin_bottom = 12
		row.add_child(fill)


func _process(_delta):
	if done:
		return
	var now = OS.get_ticks_usec()
	if seen > warmup:
		times.append((now - last_usec) / 1000.0)
	last_usec = now
	seen += 1
	if seen > warmup + frames:
		finish()


func finish():
	done = true
	var sum = 0.0
	for t in times:
		sum += t
	var mean = sum / times.size() if times.size() > 0 else 0.0
	var sorted = times.duplicate()
	sorted.sort()
	var med = 0.0
	var n = sorted.size()
	if n > 0:
		med = sorted[n / 2] if n % 2 == 1 else (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0
	print("boxes frames=%d mean_ms=%.3f median_ms=%.3f" % [n, mean, med])
	var code = 0
	if screenshot != "":
		var img = get_viewport().get_texture().get_data()
		img.flip_y()
		if img.save_png(screenshot) != OK:
			printerr("boxes: cannot write %s" % screenshot)
			code = 1
	get_tree().quit(code)
