<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="zongtan_ground" tilewidth="32" tileheight="32" spacing="2" margin="1" tilecount="32" columns="16">
 <image source="../tiles/zongtan_ground.png" width="544" height="68"/>
</tileset>
