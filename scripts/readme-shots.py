# The play script of scripts/readme-shots, written from a scene dump of the house.
#   python3 scripts/readme-shots.py SCENE_DUMP SHOTS PLAN
import json, sys
d = json.load(open(sys.argv[1]))
objs = d['objects']
def tagged(t): return [o['path'] for o in objs if o.get('tag') == t]
def q(p): return '"%s"' % p
rooms = {  # where to stand to photograph each room, yaw, pitch
  'Hall': ((0, 0.92, 1.2), 0, 8),
  'TV Lounge': ((-2.6, 0.92, 0.6), -50, 15),
  'Bedroom': ((-2.6, 0.92, 11.4), -130, 12),
  'Kitchen': ((2.6, 0.92, 0.6), 50, 15),
  'Washroom': ((7.4, 0.92, 6.5), -40, 12),
}
out = []
w = out.append
shots = sys.argv[2]
def shot(name): w('screenshot "%s/%s.png"' % (shots, name))
def stand(room):
  (x, y, z), yaw, pitch = rooms[room]
  w('set Player position %g %g %g' % (x, y, z)); w('set Player euler 0 %g 0' % yaw)
  w('set Player MyFirstPersonController.rotationX %g' % pitch); w('frames 3')
w('scene 0'); w('expect-scene MainMenu'); w('frames 2')
w('type "Canvas/Name Panel/Card/Field" Mara'); w('press "Canvas/Name Panel/Card/Confirm"')
w('press "Canvas/Picture Panel/Card/Pictures/Picture 3"'); w('press "Canvas/Picture Panel/Card/Confirm"')
w('run 6'); shot('menu-found')
w('wait-ad interstitial 10'); w('press Canvas/Buttons/Play'); w('expect-ad interstitial'); w('ads close')
w('frames 1'); w('wait-loads'); w('within 60 expect-scene GamePlay'); w('press Canvas/Tutorial/Start')
w('set Player position 0 0.92 -9'); w('set Player euler 0 0 0'); w('set Player MyFirstPersonController.rotationX -4'); w('frames 3'); shot('garden-found')
for r in rooms: stand(r); shot(r.lower().replace(' ', '-') + '-found')
w('set Controllers UI_Handler.totalCoins 9000')
plan = json.load(open(sys.argv[3]))
pos = {o['path']: o['position'] for o in objs}
def roomAt(x, z):
  for r in plan['rooms']:
    if r['min'][0] <= x <= r['max'][0] and r['min'][1] <= z <= r['max'][1]: return r
  return None
def standNear(path):
  room = next((r for r in plan['rooms'] if path.startswith(r['name'] + '/')), None)
  x, y, z = pos[path]
  if room is None: room = roomAt(x, z)
  if room is None: w('set Player position %g 0.92 %g' % (x, z - 2.5)); return
  cx = (room['min'][0] + room['max'][0]) / 2; cz = (room['min'][1] + room['max'][1]) / 2
  w('set Player position %g 0.92 %g' % (cx, cz))
def act(tool, path):
  # The action as the button gives it, without walking up to each piece.
  w('press "Canvas/Tool Bar/Tool %s"' % tool); w('call %s Interactable_Item.Interact_with_Item' % q(path)); w('frames 1')
for p in tagged('garbage'): act('EmptyHand', p)
for p in tagged('dirt'): act('Broom', p)
for p in tagged('grass'): act('GrassCutter', p)
for p in ['House/Furniture/Old Sofa', 'House/Furniture/Old Bed', 'House/Furniture/Armchair']: act('SellingMachine', p)
looks = {'Hall': ('wallpaper_stripes', 'tiles_checker'), 'TV Lounge': ('wallpaper_leaf', 'tiles_herringbone'),
         'Bedroom': ('wallpaper_damask', 'floor_tiles'), 'Kitchen': ('wallpaper_polka', 'tiles_terracotta'),
         'Washroom': ('wallpaper_hexes', 'tiles_mosaic')}
for room, (paper, tiles) in looks.items():
  w('press Canvas/Catalogues/Tabs/Wallpaper'); w('press Canvas/Catalogues/Wallpaper/Entries/' + paper)
  for p in tagged('wall'):
    if p.startswith(room + '/'): act('Wallpaper', p)
  w('press Canvas/Catalogues/Tabs/Tiles'); w('press Canvas/Catalogues/Tiles/Entries/' + tiles)
  act('FloorTiles', room + '/Floor')
w('run 5')
w('frames 2'); w('set Player position 0 0.92 -9'); w('set Player euler 0 0 0'); w('set Player MyFirstPersonController.rotationX -4'); w('frames 3'); shot('garden-after')
for r in rooms: stand(r); shot(r.lower().replace(' ', '-') + '-after')
w('press Canvas/Catalogues/Tabs/Bedroom'); w('frames 3'); shot('catalogue')
w('press Canvas/Catalogues/Bedroom/Close'); w('frames 2')
w('press Canvas/Save'); w('within 20 expect-log "Game Saved"'); w('run 3')
w('call Controllers UI_Handler.PauseGame'); w('run 1'); w('ads close'); w('frames 3'); shot('pause-overview')
w('press "Canvas/Pause Panel/Home"'); w('within 60 expect-scene MainMenu'); w('run 6'); shot('menu-after')
print('\n'.join(out))
